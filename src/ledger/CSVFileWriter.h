#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

// Writes text made in pieces to a file, on a thread of its own while the next pieces are made, and puts it in
// place of the file only once all of it was written.
class CSVFileWriter
{
public:
    // Makes the text, handing each piece to the write it is given; false once that write refused one.
    using Producer = std::function<bool(const std::function<bool(QByteArrayView)> &write)>;

    explicit CSVFileWriter(QString path);

    // An earlier file stays as it was when any of it fails; a path that names something other than a file (a
    // device, a pipe, a folder) is refused. The error, or empty.
    QString write(const Producer &produce) const;

private:
    QString m_path;
};
