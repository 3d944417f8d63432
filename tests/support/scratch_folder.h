// Scratch folders for tests: made fresh and empty under the temporary folder, and removed
// again with everything in them.
#pragma once

#include <string>

namespace test_support {

// Makes a new empty folder <$TMPDIR or /tmp>/<prefix>-XXXXXX and returns its path; throws
// when it cannot. It is removed with what it holds when the test program ends: for a folder
// that must outlive the test's objects.
std::string make_scratch_folder(const std::string& prefix);

// Whether the process works inside a scratch folder while the folder lives.
enum class Enter { No, Yes };

// A scratch folder for as long as the object lives, removed with what it holds afterwards.
// Entered, it is the working folder meanwhile, for the files the game names relative to it
// (the record file, stage/stageN.csv), and the previous working folder comes back at the end.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& prefix, Enter enter = Enter::No);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder's absolute path.
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::string previous_;  // the working folder to go back to; empty when not entered
};

}  // namespace test_support
