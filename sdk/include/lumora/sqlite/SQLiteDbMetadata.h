#pragma once

#include "lumora/sqlite/SQLiteConnection.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <string>

namespace lumora::sqlite {

// The name/value table "meta". get and set exist for int and std::string values.
// The forms without a lock take a strict lock on the owner for the call.
class Metadata {
public:
    using Lock = Connection::Lock;

    virtual ~Metadata();

    boost::shared_ptr<Connection> owner() const;

    bool exists(const Lock& lock) const;
    bool exists() const;
    void create(const Lock& lock) const;
    void create() const;
    bool contains(const Lock& lock, const std::string& name) const;
    bool contains(const std::string& name) const;
    int remove(const Lock& lock, const std::string& name) const;
    int remove(const std::string& name) const;

    // The stored value, or the fallback when the name is absent or its value NULL.
    template <class T>
    T get(const Lock& lock, const std::string& name, const T& fallback) const;
    template <class T>
    T get(const std::string& name, const T& fallback) const;
    template <class T>
    void set(const Lock& lock, const std::string& name, const T& value) const;
    template <class T>
    void set(const std::string& name, const T& value) const;

protected:
    explicit Metadata(const boost::weak_ptr<Connection>& owner);

private:
    boost::weak_ptr<Connection> owner_;
};

extern template int Metadata::get<int>(const Lock&, const std::string&, const int&) const;
extern template std::string Metadata::get<std::string>(const Lock&, const std::string&, const std::string&) const;
extern template int Metadata::get<int>(const std::string&, const int&) const;
extern template std::string Metadata::get<std::string>(const std::string&, const std::string&) const;
extern template void Metadata::set<int>(const Lock&, const std::string&, const int&) const;
extern template void Metadata::set<std::string>(const Lock&, const std::string&, const std::string&) const;
extern template void Metadata::set<int>(const std::string&, const int&) const;
extern template void Metadata::set<std::string>(const std::string&, const std::string&) const;

} // namespace lumora::sqlite
