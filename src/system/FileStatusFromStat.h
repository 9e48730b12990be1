#pragma once

#include "system/FileStatus.h"

#include <sys/stat.h>

// Fills the plain structure from the system's; shared by PosixFile and FileSystem only.
void fillFileStatus(const struct stat& st, FileStatus& status);
