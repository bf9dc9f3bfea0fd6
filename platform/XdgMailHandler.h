#pragma once

#include "platform/MailHandler.h"

#include <QStringList>

namespace Platform {

// The mailto handler through xdg-utils: "xdg-mime query default
// x-scheme-handler/mailto" names it, "xdg-open <uri>" opens a link with it.
// Both run from an argument list, never through a shell, in the environment
// of XdgOpenEnvironment, whose data folders the lookups here read too.
class XdgMailHandler : public MailHandler {
public:
    // How long open() waits for xdg-open to end.
    static constexpr int openWaitMs = 5000;

    // gioProgram: the program that prints GIO's mailto handler;
    // gio_mailto_handler beside the program when empty.
    explicit XdgMailHandler(QString gioProgram = QString());

    // Nothing when xdg-mime cannot be started, fails or does not answer in
    // openWaitMs. Where xdg-open may hand the link to gio (or gvfs-open),
    // which chooses the handler by GLib's reading of the mimeapps.list files,
    // GIO's own choice is asked too, in the same environment, by gioProgram:
    // nothing as well when it differs from xdg-mime's or cannot be had.
    std::optional<QString> defaultHandler() override;
    // By the Windows program names, the Linux desktop ids of the common
    // browsers, or a desktop entry whose Categories list "WebBrowser". For a
    // desktop's own opener the entry of an id is looked for as GIO finds it:
    // in each folder of applicationFolders() in turn, the file of that name,
    // else "vendor-app.desktop" as vendor/app.desktop at any "-". An entry
    // that is there but cannot be looked up or read counts as a browser's.
    // Where xdg-open may use its generic opener (no desktop it knows, or none
    // whose own opener is on PATH; see xdg-open's desktop detection), the
    // entry is the one its script starts: in each data folder's applications
    // folder, the file of that name, else the id with its first "-" made a
    // "/", else the same in each subfolder, depth first in byte order; files
    // it cannot read are passed over. There no handler, a handler without an
    // entry, or no display also count as a browser: that opener then hands
    // the link to $BROWSER or a browser.
    bool isBrowser(const QString& handler) override;
    // True when xdg-open ends with 0, or still runs after openWaitMs (it is
    // then left running, deleted when it ends, and left running when the
    // application quits first); false when it cannot start or ends with
    // another code. It and what it starts get the null device for their
    // standard input and output, never a pipe of this process.
    bool open(const QString& uri) override;

    // The folders searched for desktop entries, most important first, from
    // the data folders xdg-open is started with. A relative entry is kept,
    // taken from the working folder, as xdg-open and GIO take it (xdg-open
    // runs in this process's working folder).
    static QStringList applicationFolders();

private:
    // GIO's handler: "" for none, nothing when it cannot be had.
    std::optional<QString> gioHandler();

    QString gioProgram_;
};

} // namespace Platform
