// The program in a web page: the browser backend, the files in the browser's storage, and the
// run, started again each time the user asks for it after Alt+X. Built only with emscripten.
#include <string>
#include <vector>

#include "app/program.h"
#include "backends/web/web_platform.h"
#include "files/web_filesystem.h"

int main() {
    quarven::WebFileSystem files;
    const std::vector<std::string> no_colour_arguments;
    for (;;) {
        const std::unique_ptr<quarven::Platform> platform = quarven::StartWebPlatform();
        quarven::RunProgram(*platform, files, no_colour_arguments);
        quarven::WaitForRestart();
    }
}
