#pragma once

#include <QDialog>

class QListWidget;

namespace aurvane {

// After a sync: the chapters both computers changed, where this computer's text stayed and the other
// one became a version "另一台电脑". Not modal: the author writes on and goes through them at leisure;
// a click or Enter on a name asks for that chapter.
class ConflictList : public QDialog
{
    Q_OBJECT
public:
    explicit ConflictList(QWidget *parent = nullptr);

    struct Chapter {
        QString uid;
        QString name;
    };
    // The chapters of the latest sync, in place of those listed before.
    void setChapters(const QList<Chapter> &chapters);

Q_SIGNALS:
    void chapterChosen(const QString &uid);

private:
    QListWidget *m_list;
};

} // namespace aurvane
