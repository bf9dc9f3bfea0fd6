#include "feedback/Links.h"

#include <atomic>

namespace Feedback {
namespace {

// Owns the installed links; its destructor runs at process exit.
class Holder {
public:
    ~Holder() { delete current_.exchange(nullptr); }

    Links* get() const { return current_.load(); }
    void replace(std::unique_ptr<Links> links) { delete current_.exchange(links.release()); }

private:
    std::atomic<Links*> current_{nullptr};
};

Holder& holder()
{
    static Holder instance;
    return instance;
}

} // namespace

Links::~Links() = default;

Links* Links::instance()
{
    return holder().get();
}

void Links::setInstance(std::unique_ptr<Links> links)
{
    holder().replace(std::move(links));
}

} // namespace Feedback
