#pragma once
// The whole disk: every face of the file layer in one object. Each user takes only the face it
// needs (or two, where it uses two), and is handed it by the program's main function, which makes
// the real disk here; tests hand it a MemoryDisk, or a FaultyFileSystem that injects faults into
// another disk.
//
//   face              what it answers                      taken by
//   PathKinds         what a path names                    FileExists, IsInstalledCopy
//   PageFiles         + files read whole                   ScanPage, ReadPage, ReportViewer,
//                                                          the site check and the page run
//   EntryFacts        a path's own entry, its owner, the   (the settings file's link)
//                     trusted walk to a file
//   FileWrites        + the steps of a replacement         ReplaceFile, StoreSettingsFile
//   OwnFolders        folders of the user's own            InstanceLock, SingleInstance
//   FileStore         PageFiles + FileWrites + OwnFolders: FileAnalysis, the settings,
//                     the program's own files              FindProgramFolder, the window,
//                                                          the remote cache
//   FolderListing     folders read entry by entry          WalkDirectory; CollectPages with
//                                                          its PathKinds
//   RealPaths         where a path really leads            the site check (places, --entry)
//   SequentialFiles   a file read as a stream              the list of --files-from, the
//                                                          WARC archives (cli/ArchiveRun)
//   OutputFiles       a replacement, the output, an        -o, --output-dir
//                     output folder, written as streams
//   SpillFiles        files of the process's own           the inventory's runs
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
