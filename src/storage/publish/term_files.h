#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace aurvane {

// The author's own lists of blocked words: every .txt in 敏感词/ of the program directory, one term a
// line, UTF-8 (with or without a byte-order mark) or GB18030; `#` starts a comment.
struct TermLists {
    QStringList terms;    // in file-name order, as written (TermMatcher normalises them)
    QStringList problems; // a sentence for each file that could not be read
    int files = 0;        // how many lists were read
};

// The terms of one file's bytes.
QStringList parseTermFile(QByteArrayView bytes);
// Reads every list in `folder` (default: 敏感词/ of the program directory). A missing folder gives no
// terms and no problem.
TermLists readTermFolder(const QString &folder = {});

// 敏感词/ of the program directory.
QString termFolder();
// Creates 敏感词/ with the short note that says what to put there, unless the folder exists. The
// program ships no terms. False when it could not be made (`error` says why).
bool ensureTermFolder(QString *error = nullptr);
// The note's file name inside the folder.
QString termFolderNoteName();

} // namespace aurvane
