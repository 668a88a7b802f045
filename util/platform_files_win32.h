// util/platform_files_win32.h
// Two questions about the platform that the file services, the actions, the
// copy and the restart operations all ask: which Windows family runs the
// program, and whether a file is still there after a delete.
#pragma once

namespace zorva {

bool IsNtFamily();

// True while any file or folder of that name exists. On NT an open without
// access also sees a file whose deletion is pending (an attribute query may
// not); on the 9x family the attributes are asked.
bool FileStillExists(const char* path);

}  // namespace zorva
