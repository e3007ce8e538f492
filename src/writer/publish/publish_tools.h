#pragma once

#include "storage/publish/publish_settings.h"

#include <QObject>
#include <QMessageBox>
#include <QPointer>

class QLabel;
class QTimer;

namespace aurvane {

class PublishCheckWindow;
class WritingWindow;

// The writing window's commands for publishing: 一键排版 (Ctrl+Shift+L, also on the chapter list's
// right-click menu), 发布前检查 (F7), 复制发布稿 (Ctrl+Shift+C) and 排版设置.
class PublishTools : public QObject
{
    Q_OBJECT
public:
    explicit PublishTools(WritingWindow *window);

    // The settings in force: the companion database's, or the defaults without one.
    PublishSettings settings() const;
    // Stores them; false (and a message shown) when they could not be stored.
    bool saveSettings(const PublishSettings &settings);

    // 一键排版 of the chapter on screen: one undoable edit after a version.
    void layOutOnScreen();
    // 一键排版 of the chapters in these list rows; the one on screen as above, the others in one write.
    void layOutRows(const QList<int> &rows);
    // 复制发布稿: the name, an empty line and the laid-out text on the clipboard; the chapter stays.
    QString copyForPublishing();
    void openCheck();
    void editSettings();

    PublishCheckWindow *checkWindow() const;
    // The short notice over the count ("已复制 3,245 字"), for a few seconds.
    QLabel *notice() const { return m_notice; }
    // After 复制发布稿: "标记为已发布？", unless the chapter is marked so already; null when not offered.
    QMessageBox *publishedOffer() const { return m_publishedOffer; }

private:
    void showNotice(const QString &text);
    void offerToMarkPublished();

    WritingWindow *m_window;
    QPointer<PublishCheckWindow> m_check;
    QLabel *m_notice;
    QTimer *m_noticeTimer;
    QPointer<QMessageBox> m_publishedOffer;
};

} // namespace aurvane
