#pragma once

#include <QString>

// How the application core tells whether two paths name the same document. Paths are compared
// after resolving symbolic links, "." and ".." (a file that does not exist is compared by its
// cleaned absolute path), and then exactly, letter case included: on this system "A.verdoc" and
// "a.verdoc" are two files.
namespace DocumentPath {

QString canonical(const QString& path);
bool same(const QString& a, const QString& b);

} // namespace DocumentPath
