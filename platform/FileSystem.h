#pragma once
// The whole disk: every face of the file layer in one object. Each user takes only the face it
// needs, and is handed it by the program's main function, which makes the real disk here; tests
// hand it a MemoryDisk or a wrapper that injects faults (FaultyFileSystem).
//
//   PathKinds         what a path names                  FileExists, IsInstalledCopy
//   PageFiles         + reading files whole              ScanPage, ReadPage, ReportViewer
//   FileWrites        the steps of a replacement, and    ReplaceFile
//     EntryFacts      the facts of a path's own entry    (the settings file's trusted link)
//   OwnFolders        folders of the user's own          InstanceLock
//   FileStore         PageFiles + FileWrites +           FileAnalysis, the settings,
//                     OwnFolders: the program's files    FindProgramFolder, the window
//   FolderListing     folders read entry by entry        WalkDirectory (CollectPages with
//                                                        its PathKinds)
//   RealPaths         where a path really leads          the site check
//   SequentialFiles   a file read as a stream            the list of --files-from
//   OutputFiles       streamed writes: a replacement,    -o, --output-dir
//                     the output, an output folder
//   SpillFiles        spill files of the process's own   the inventory's runs
//
// Paths are byte texts, taken literally: no wildcard, no quoting, no case folding.

#include "platform/FileStore.h"
#include "platform/FolderListing.h"
#include "platform/OutputFiles.h"
#include "platform/RealPath.h"
#include "platform/SequentialFiles.h"
#include "platform/SpillFiles.h"

namespace platform {

class FileSystem : public FileStore,
                   public FolderListing,
                   public RealPaths,
                   public SequentialFiles,
                   public OutputFiles,
                   public SpillFiles
{
};

// The real disk of the operating system (PosixFileSystem.h). Only the programs' main functions,
// and tests of the real disk, ask for it.
FileSystem& RealFileSystem();

} // namespace platform
