#include "writing_host.h"

#include "writer/writing_aids.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

namespace aurvane::test {

WritingHost::WritingHost(bool withFolders)
{
    if (withFolders)
        dir.createFolders();
    setObjectName(QStringLiteral("码字窗口"));
    resize(800, 400);
    name = new QLineEdit(this);
    name->setObjectName(QStringLiteral("名称"));
    name->setGeometry(3, 33, 81, 24);
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("列表框"));
    list->setGeometry(0, 88, 88, 300);
    countLabel = new QLabel(QStringLiteral("0"), this);
    countLabel->setObjectName(QStringLiteral("透明标签2"));
    countLabel->setGeometry(615, 12, 73, 16);
    content = new QPlainTextEdit(this);
    content->setObjectName(QStringLiteral("内容"));
    content->setGeometry(99, 38, 689, 350);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(16);
    font.setBold(true);
    content->setFont(font);

    aids = new WritingAids(this, content, name, countLabel);
    hideSpy = std::make_unique<QSignalSpy>(aids, &WritingAids::hideRequested);
    wideListSpy = std::make_unique<QSignalSpy>(aids, &WritingAids::wideListRequested);
}

WritingHost::~WritingHost() = default;

bool WritingHost::showAndFocus(QWidget *widget)
{
    show();
    activateWindow();
    if (!QTest::qWaitForWindowActive(this))
        return false;
    widget->setFocus(Qt::OtherFocusReason);
    return QTest::qWaitFor([widget] { return widget->hasFocus(); });
}

} // namespace aurvane::test
