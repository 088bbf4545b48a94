#pragma once
// The CSV file of a batch as the command line reads it: a regular file opened for reading, or
// anything that can be read only once (standard input, a pipe, a FIFO) copied into a private
// temporary file first, so that the file can be read once to check every row and again to
// hand its notes out.
#include "commandoptions.h"

#include <QFile>
#include <QString>
#include <QTemporaryFile>

#include <memory>

#include <sys/types.h>

namespace app {

class BatchInput
{
public:
    // Throws batch::InputError naming the file when it cannot be read.
    explicit BatchInput(const Command &command);
    ~BatchInput();

    // At the file's start again.
    QIODevice &rewound();
    // Whether `path` is the file this was read from (standard input's too), through any name
    // (a link): same device and inode.
    bool isSameFile(const QString &path) const;

private:
    QString m_name;
    bool m_known = false; // m_device and m_inode are the source's
    dev_t m_device = 0;
    ino_t m_inode = 0;
    std::unique_ptr<QFile> m_file;
};

} // namespace app
