#pragma once

#include <QRect>

#include <memory>

namespace Gui {

// The desktop resolution and logical DPI, as the system reports them to the
// first caller of the process; later changes are not seen.
class Screen {
public:
    class Impl {
    public:
        virtual ~Impl() = default;
        virtual QRect screenRect() const = 0;
        virtual int logicalDpi() const = 0;
    };

    Screen();
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // QRect(0, 0, horizontal resolution, vertical resolution).
    QRect screenRect() const;
    int logicalDpi() const;

private:
    static std::unique_ptr<Impl> createImpl();

    std::unique_ptr<Impl> impl_;
};

} // namespace Gui
