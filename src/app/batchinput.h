#pragma once
// The CSV file of a batch as the command line reads it: a file opened for reading, or
// standard input copied into a private temporary file first, so that the file can be read
// once to check every row and again to hand its notes out.
#include "commandoptions.h"

#include <QFile>
#include <QString>
#include <QTemporaryFile>

#include <memory>

namespace app {

class BatchInput
{
public:
    // Throws batch::InputError naming the file when it cannot be read.
    explicit BatchInput(const Command &command);
    ~BatchInput();

    // At the file's start again.
    QIODevice &rewound();
    // Whether `path` is this file: the same path, or the same file through another name (a
    // link): same device and inode. Standard input is no file of a path.
    bool isSameFile(const QString &path) const;

private:
    QString m_name;
    bool m_standard = false;
    std::unique_ptr<QFile> m_file;
};

} // namespace app
