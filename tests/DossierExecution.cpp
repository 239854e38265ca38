// Linked into every Qt Test program: a runtime folder of the program's own (XDG_RUNTIME_DIR),
// set before QApplication asks for one and removed at exit. Without the variable (CI has none)
// Qt makes /tmp/runtime-<user> and leaves it there; with the user's, the tests would share theirs.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

class TDossierExecution {
 public:
  TDossierExecution() {
    std::error_code e;
    std::string modele = (std::filesystem::temp_directory_path(e) / "orvaline-execution-XXXXXX").string();
    // mkdtemp makes it 0700, as Qt wants a runtime folder.
    if (e || !::mkdtemp(modele.data())) return;
    FDossier = modele;
    ::setenv("XDG_RUNTIME_DIR", FDossier.c_str(), 1);
  }
  ~TDossierExecution() {
    // Not by a child that a test forked and that ends by exit().
    if (FDossier.empty() || ::getpid() != FCreateur) return;
    std::error_code e;
    std::filesystem::remove_all(FDossier, e);
  }
  TDossierExecution(const TDossierExecution&) = delete;
  TDossierExecution& operator=(const TDossierExecution&) = delete;

 private:
  pid_t FCreateur = ::getpid();
  std::string FDossier;
};

const TDossierExecution DossierExecution;

}  // namespace
