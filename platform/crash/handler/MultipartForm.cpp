/*
 * Builds the form as one growing string, each part appended in call order. The boundary is fixed
 * at construction because the parts, the closing line and the Content-Type value must agree on it.
 * Values and file contents go in unescaped, so none may hold the boundary line.
 */
#include "MultipartForm.h"

#include <random>

namespace Platform::Crash {

namespace {

// Names go between quotes: quote, CR and LF are percent-escaped as browsers do.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out + "\"";
}

std::string randomBoundary()
{
    std::random_device device;
    static const char digits[] = "0123456789abcdef";
    std::string boundary = "lumora-crash-";
    // Each digit takes the low four bits of a draw, so 32 digits carry 128 bits.
    for (int i = 0; i < 32; ++i)
        boundary += digits[device() & 0xf];
    return boundary;
}

} // namespace

MultipartForm::MultipartForm()
    : MultipartForm(randomBoundary())
{
}

MultipartForm::MultipartForm(std::string boundary)
    : boundary_(std::move(boundary))
{
}

void MultipartForm::open(const std::string& disposition)
{
    // The headers stay open here, so that addFile can add its Content-Type; the caller writes the
    // blank line that ends them.
    body_ += "--" + boundary_ + "\r\nContent-Disposition: form-data; " + disposition + "\r\n";
}

void MultipartForm::addField(const std::string& name, const std::string& value)
{
    open("name=" + quoted(name));
    body_ += "\r\n" + value + "\r\n";
}

void MultipartForm::addFile(
    const std::string& name, const std::string& fileName, const std::string& contentType, const std::string& content)
{
    open("name=" + quoted(name) + "; filename=" + quoted(fileName));
    body_ += "Content-Type: " + contentType + "\r\n\r\n";
    body_ += content;
    body_ += "\r\n";
}

std::string MultipartForm::contentType() const
{
    return "multipart/form-data; boundary=" + boundary_;
}

std::string MultipartForm::body() const
{
    // The closing line goes on a copy, so parts can still be added after a call.
    return body_ + "--" + boundary_ + "--\r\n";
}

} // namespace Platform::Crash
