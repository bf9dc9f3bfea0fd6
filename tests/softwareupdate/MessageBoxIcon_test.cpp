// The views and the message box take ":/image/messagebox-icon.png" when
// the program has it; this test registers one.
#include "softwareupdate/DownloadView.h"
#include "softwareupdate/MessageBox.h"
#include "softwareupdate/UpdateView.h"

#include "ui_DownloadView.h"
#include "ui_UpdateView.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Must be the same resource path the views and the message box look up, since the tests compare
// what they show with the pixmap loaded from here.
const QString icon = QStringLiteral(":/image/messagebox-icon.png");

TEST(MessageBoxIconTest, TheViewsShowTheRegisteredIcon)
{
    ASSERT_TRUE(QFile::exists(icon));
    const QImage expected = QPixmap(icon).toImage();
    SoftwareUpdate::DownloadView download(true);
    // Two null images compare equal, so the label's pixmap is first proved to be non-null;
    // otherwise the comparison below could pass with no icon at all.
    ASSERT_FALSE(download.form().logoLabel->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(download.form().logoLabel->pixmap(Qt::ReturnByValue).toImage(), expected);
    SoftwareUpdate::UpdateView update(QStringLiteral("App"), QStringLiteral("1.0"), SoftwareUpdate::Patch());
    ASSERT_FALSE(update.form().logoLabel->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(update.form().logoLabel->pixmap(Qt::ReturnByValue).toImage(), expected);
}

TEST(MessageBoxIconTest, TheMessageBoxShowsTheRegisteredIcon)
{
    ASSERT_TRUE(QFile::exists(icon));
    bool seen = false;
    // Queued before the call below, which blocks while the modal box is open; the box's own event
    // loop then runs this lambda. The click at its end closes the box and lets the call return.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = true;
        EXPECT_EQ(box->iconPixmap().toImage(), QPixmap(icon).toImage());
        box->buttons().value(0)->click();
    });
    EXPECT_EQ(SoftwareUpdate::showMessageBox(QStringLiteral("t"), QString(), QString()), 0);
    EXPECT_TRUE(seen);
}

} // namespace
