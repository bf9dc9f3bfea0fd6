#pragma once

#include <string>

namespace Platform::Crash {

// A multipart/form-data body built part by part.
class MultipartForm {
public:
    // A boundary of random hex digits that no part is likely to hold.
    MultipartForm();
    explicit MultipartForm(std::string boundary);

    void addField(const std::string& name, const std::string& value);
    void addFile(const std::string& name, const std::string& fileName, const std::string& contentType,
        const std::string& content);

    // The Content-Type value with the boundary.
    std::string contentType() const;
    // The body with its closing boundary.
    std::string body() const;

private:
    void open(const std::string& disposition);

    std::string boundary_;
    std::string body_;
};

} // namespace Platform::Crash
