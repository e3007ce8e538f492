#include "writer/auto_save_timer.h"

#include <QAction>
#include <QPlainTextEdit>

namespace aurvane {

AutoSaveTimer::AutoSaveTimer(QObject *parent, QPlainTextEdit *content, QAction *enabledSwitch)
    : QObject(parent)
    , m_content(content)
    , m_switch(enabledSwitch)
    , m_timer(this)
{
    m_timer.setObjectName(QStringLiteral("时钟2"));
    m_timer.setInterval(1);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AutoSaveTimer::save);
    connect(content, &QPlainTextEdit::textChanged, this, &AutoSaveTimer::arm);
    connect(enabledSwitch, &QAction::toggled, this, &AutoSaveTimer::arm);
    arm();
}

void AutoSaveTimer::arm()
{
    if (m_switch->isChecked())
        m_timer.start();
}

void AutoSaveTimer::save()
{
    if (!m_switch->isChecked())
        return;
    // A failed write stays quiet (a box on every keystroke would stop the author) and is tried again
    // every 100 ms, so the file catches up once there is room, even when no more typing comes.
    if (!m_file.save(m_content->toPlainText()))
        QTimer::singleShot(100, this, &AutoSaveTimer::arm);
}

} // namespace aurvane
