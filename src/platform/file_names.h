#pragma once

// The names of files: a further name for a file (a hard link), and a rename
// over a file in one step; user_folders.h removes a name. Errors are errno
// values as in file.h, 0 for none.

#include <string>

#include "platform/file.h"

namespace zandrop::platform {

// Gives the file at existingPath the further name newPath, which must be
// free and in the same file system. The two names are then one file: no
// byte is copied.
int makeHardLink(const std::string& existingPath, const std::string& newPath);

// A name made for a file, or the error that kept it from being made.
struct MadeName {
  std::string path;  // empty when none was made
  int error = 0;
};

// Gives the file at existingPath a further name of the temporary shape
// (temporary_name.h) in folder (ending in a separator, or empty for the
// current folder), so that a name left by a killed process is cleaned up
// as any temporary file.
MadeName linkUnderTemporaryName(const std::string& existingPath, const std::string& folder);

// Creates an empty file at path, which must be free.
int createEmptyFile(const std::string& path);

// Whether files in folder can have further names: a small file is made
// there, linked, and both names removed again.
bool hardLinksWorkIn(const std::string& folder);

// Renames from to to, replacing a file there, in one step: a program that
// opens to finds either file, never none.
int renameOver(const std::string& from, const std::string& to);

// The identity of the file at path, found without reading it, so also while
// another open holds it without sharing; all zeros when there is none.
FileIdentity identityAtPath(const std::string& path);

}  // namespace zandrop::platform
