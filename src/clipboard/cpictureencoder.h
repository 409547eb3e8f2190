#pragma once

#include "clipboard/cbdata.h"

#include <QImage>

// Turns a picture into its item with one PNG encoding: the same bytes give the
// item's identity (as GetMd5 of the picture would) and its stored file, hashed and
// written on a second thread while the encoding runs. Safe to call from any thread.
class CPictureEncoder
{
public:
    // The Image item of img; its PNG is written into folder (ending in "/") as <md5>.png,
    // or nowhere when folder is empty.
    static CBData Record(const QImage& img, const QString& folder);
    // The same for a picture given as another program's encoded bytes (decoded here) or,
    // when there are none, as img. Both are taken over: once the picture is stored, the
    // memory that decoding and encoding it took is given back to the system.
    static CBData Record(QByteArray encoded, QImage img, const QString& folder);

private:
    // The bytes GetMd5 streams before a picture's PNG bytes; empty if this Qt streams
    // pictures differently, and then the identity is computed the slow way.
    static const QByteArray& StreamPrefix();
    // Moves the written PNG to its place; a file not completely written is dropped.
    static void Store(const QString& written, const QString& path, bool complete);
};
