// The browser's storage beneath the file layer: IDBFS mounted at /quarven, loaded once at
// start and stored after every write. Never includes screen/, ui/ or SDL.
#include "web_filesystem.h"

#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

// The JavaScript inside EM_JS is not C++: clang-format must leave it as it is.
// clang-format off
// Mounts IDBFS at the folder and loads it from IndexedDB. Keeps in Module.quarvenFiles the
// one function that stores the folder, which the page's buttons use too: stores run one after
// another, and one that the browser neither completes nor refuses within ten seconds counts
// as failed. Returns 1 when the storage could be loaded.
EM_ASYNC_JS(int, WebMountStorage, (const char* folder_name), {
    var folder = UTF8ToString(folder_name);
    var queue = Promise.resolve(true);
    var sync = function(populate) {
        return new Promise(function(resolve) {
            var finished = false;
            var finish = function(ok) {
                if (finished) return;
                finished = true;
                clearTimeout(timer);
                resolve(ok);
            };
            var timer = setTimeout(function() { finish(false); }, 10000);
            try {
                FS.syncfs(populate, function(error) { finish(!error); });
            } catch (error) {
                finish(false);
            }
        });
    };
    Module.quarvenFiles = {
        folder : folder,
        FS : FS,
        store : function() {
            queue = queue.then(function() { return sync(false); });
            return queue;
        },
        written : function(name) {
            if (Module.onFileWritten) Module.onFileWritten(name);
        }
    };
    try {
        FS.mkdir(folder);
        FS.mount(IDBFS, {}, folder);
    } catch (error) {
        return 0;
    }
    var loaded = await sync(true);
    if (Module.onFileWritten) Module.onFileWritten("");
    return loaded ? 1 : 0;
});

EM_ASYNC_JS(int, WebStoreFiles, (), {
    var ok = await Module.quarvenFiles.store();
    return ok ? 1 : 0;
});

EM_JS(void, WebFileWritten, (const char* name), {
    Module.quarvenFiles.written(UTF8ToString(name));
});
// clang-format on

namespace quarven {

WebFileSystem::WebFileSystem() {
    // Emscripten starts with a umask of 0777, which would leave every new file without
    // permissions and unreadable to the page's buttons: the usual 022 instead.
    ::umask(022);
    const std::string folder(kWebFileFolder);
    WebMountStorage(folder.c_str());
    // The folder exists in memory even where the storage could not be loaded.
    ::chdir(folder.c_str());
}

bool WebFileSystem::WriteFile(const std::string& name, std::string_view bytes) {
    const ReadResult old = disk_.ReadFile(name);
    if (!disk_.WriteFile(name, bytes)) return false;
    if (WebStoreFiles() == 1) {
        WebFileWritten(name.c_str());
        return true;
    }
    if (old.outcome == ReadOutcome::kRead) {
        disk_.WriteFile(name, old.bytes);
    } else {
        ::unlink(name.c_str());
    }
    return false;
}

}  // namespace quarven
