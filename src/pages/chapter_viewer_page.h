#pragma once

#include <QWidget>

class QListWidget;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace aurvane {

// The main window's page that lists the chapter directory newest first and shows a chosen chapter file,
// read only.
class ChapterViewerPage : public QWidget
{
    Q_OBJECT
public:
    explicit ChapterViewerPage(QWidget *parent = nullptr);

    // Rebuilds the list from the chapter directory file (the hidden "读取" button's action).
    void loadChapterList();

private:
    void showChapter();

    QListWidget *m_list;
    QPushButton *m_load;
    QLineEdit *m_name;
    QPlainTextEdit *m_text;
};

} // namespace aurvane
