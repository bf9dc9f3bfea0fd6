#include "apputils/QtArguments.h"

#include <iterator>

namespace AppUtils {
namespace {

enum class Takes {
    Nothing,
    // The next argument, taken even when missing ("-platform" last is dropped).
    NextArgument,
    // The next argument only when there is one; last, the word stays.
    FollowingArgument,
    // The text after "=" in the same argument.
    AttachedValue,
};

struct QtOption {
    const char* word;
    Takes takes;
};

// One pass of Qt over the arguments, as one of its readers makes it.
struct Pass {
    const QtOption* options;
    int count;
};

// The platform integration, before its plugin loads. Qt takes "-geometry",
// "-title" and "-icon" only while the platform is xcb, and the xcb plugin
// its own options: they are taken here on every platform, since elsewhere
// they are none of the program's options either.
constexpr QtOption platformOptions[] = {
    {"platformpluginpath", Takes::NextArgument},
    {"platform", Takes::NextArgument},
    {"platformtheme", Takes::NextArgument},
    {"qwindowgeometry", Takes::NextArgument},
    {"geometry", Takes::NextArgument},
    {"qwindowtitle", Takes::NextArgument},
    {"title", Takes::NextArgument},
    {"qwindowicon", Takes::NextArgument},
    {"icon", Takes::NextArgument},
};

constexpr QtOption xcbOptions[] = {
    {"display", Takes::FollowingArgument},
    {"name", Takes::FollowingArgument},
    {"nograb", Takes::Nothing},
    {"dograb", Takes::Nothing},
    {"visual", Takes::FollowingArgument},
};

constexpr QtOption coreOptions[] = {
    {"qmljsdebugger", Takes::AttachedValue},
    {"qmljsdebugger", Takes::FollowingArgument},
};

constexpr QtOption guiOptions[] = {
    {"plugin", Takes::NextArgument},
    {"reverse", Takes::Nothing},
    {"session", Takes::FollowingArgument},
    {"testability", Takes::Nothing},
    {"style", Takes::AttachedValue},
    {"style", Takes::FollowingArgument},
};

constexpr QtOption widgetsOptions[] = {
    {"qdevel", Takes::Nothing},
    {"qdebug", Takes::Nothing},
    {"stylesheet", Takes::FollowingArgument},
    {"stylesheet", Takes::AttachedValue},
    {"widgetcount", Takes::Nothing},
};

// In the order the application object's construction runs them; each reads
// what the ones before it left.
constexpr Pass passes[] = {
    {platformOptions, static_cast<int>(std::size(platformOptions))},
    {xcbOptions, static_cast<int>(std::size(xcbOptions))},
    {coreOptions, static_cast<int>(std::size(coreOptions))},
    {guiOptions, static_cast<int>(std::size(guiOptions))},
    {widgetsOptions, static_cast<int>(std::size(widgetsOptions))},
};

// How many arguments from index on the option takes: 0 when it is not the one.
int takenBy(const QtOption& option, const QString& word, int index, int size)
{
    const QLatin1String name(option.word);
    switch (option.takes) {
    case Takes::Nothing:
        return word == name ? 1 : 0;
    case Takes::NextArgument:
        return word == name ? (index + 1 < size ? 2 : 1) : 0;
    case Takes::FollowingArgument:
        return word == name && index + 1 < size ? 2 : 0;
    case Takes::AttachedValue:
        return word.startsWith(name) && word.size() > name.size() && word.at(name.size()) == QLatin1Char('=') ? 1
                                                                                                            : 0;
    }
    return 0;
}

QStringList afterPass(const QStringList& arguments, const Pass& pass)
{
    QStringList left;
    left.reserve(arguments.size());
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Qt reads every argument, "--" and those after it too; one leading
        // dash of two is dropped ("--style" is "-style").
        if (i == 0 || !argument.startsWith(QLatin1Char('-'))) {
            left << argument;
            continue;
        }
        const QString word = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        int taken = 0;
        for (int k = 0; k < pass.count && taken == 0; ++k)
            taken = takenBy(pass.options[k], word, i, arguments.size());
        if (taken == 0)
            left << argument;
        else
            i += taken - 1;
    }
    return left;
}

} // namespace

QStringList argumentsLeftByQt(const QStringList& arguments)
{
    QStringList left = arguments;
    for (const Pass& pass : passes)
        left = afterPass(left, pass);
    return left;
}

} // namespace AppUtils
