#include "korvena/render/VectorOutputs.h"

#include "korvena/platform/Messages.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <mutex>
#include <string_view>

namespace korvena {

namespace {

constexpr char ModuleName[] = "korvena-vector-outputs.so";

std::mutex mutex;
const VectorOutputs *outputs = nullptr;
std::string failure;

// The folder of the running program, for an installed module beside it.
std::string ProgramFolder() {
    std::array<char, PATH_MAX> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0)
        return {};
    const std::string_view program(path.data(), static_cast<size_t>(length));
    return std::string(program.substr(0, program.rfind('/') + 1));
}

// Where the module may be, in order: beside an installed program, where the build installs it,
// and the build tree (for the tests).
std::array<std::string, 3> Candidates() {
    return {ProgramFolder() + KORVENA_MODULE_FROM_PROGRAM "/" + ModuleName,
            std::string(KORVENA_MODULE_INSTALLED "/") + ModuleName,
            std::string(KORVENA_MODULE_BUILT "/") + ModuleName};
}

const VectorOutputs *Load(std::string &error) {
    std::string tried;
    for (const std::string &path : Candidates()) {
        if (access(path.c_str(), F_OK) != 0)
            continue;
        void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            error = dlerror();
            return nullptr;
        }
        const auto entry =
            reinterpret_cast<VectorOutputsFunction>(dlsym(module, VectorOutputsEntry));
        const VectorOutputs *table =
            entry != nullptr ? entry(KORVENA_VERSION, VectorOutputsInterface) : nullptr;
        if (table == nullptr) {
            dlclose(module);
            error = Message("Export", QT_TRANSLATE_NOOP("Export", "%1 belongs to another version"),
                            path);
            return nullptr;
        }
        return table; // kept loaded for the rest of the process
    }
    error = Message("Export", QT_TRANSLATE_NOOP("Export", "%1 is not installed"), ModuleName);
    return nullptr;
}

} // namespace

const VectorOutputs *LoadVectorOutputs(std::string &error) {
    const std::lock_guard lock(mutex);
    if (outputs == nullptr && failure.empty())
        outputs = Load(failure);
    error = failure;
    return outputs;
}

void UseVectorOutputs(const VectorOutputs *table) {
    const std::lock_guard lock(mutex);
    outputs = table;
    failure.clear();
}

} // namespace korvena
