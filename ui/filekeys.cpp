// The file keys shared by the front page, the line screens and the help viewer.
#include <string>

#include "ui/session.h"

namespace quarven {

void SaveConfiguration(Session& s) {
    s.file_status.file_index = 0;
    PrepareForSave(s.engine);
    SaveFile(s.file_status, s.files, ConfigurationBytes(s.engine.parameters));
}

void LoadConfigurationFile(Session& s) {
    if (LoadConfiguration(s.file_status, s.files, s.engine) == LoadResult::kReadFailed) {
        throw EndProgram{fatal::kRunTimeFailure, kReadFailureNumber};
    }
}

void SaveHelpExport(Session& s) {
    s.file_status.file_index = 1;
    SaveFile(s.file_status, s.files, HelpExportBytes(s.help.lines));
}

}  // namespace quarven
