/*
 * Opens the module with dlopen, looks up its C entry points and turns their status codes into C++
 * exceptions. Load must succeed before DBSync, Open or LibExit, because these call through the
 * pointers it fills. A non-zero status goes through check, which asks the module itself for the
 * failure text.
 */
#include "host/ModuleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <dlfcn.h>
#include <stdexcept>

QString ModuleLoader::DefaultPath()
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("../module/libsituacao_pis_cofins.so"));
}

void ModuleLoader::Load()
{
    if (m_library)
        return;
    // RTLD_NOW makes unresolved symbols fail here rather than in a later call; RTLD_LOCAL keeps
    // the module's symbols from libraries loaded afterwards.
    m_library = dlopen(QFile::encodeName(m_path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_library)
        throw std::runtime_error(std::string("cannot load the module: ") + dlerror());
    m_open = reinterpret_cast<Ex_F_SituacaoTributariaPisCofins_t>(
        dlsym(m_library, "Ex_F_SituacaoTributariaPisCofins"));
    m_dbSync = reinterpret_cast<DBSync_t>(dlsym(m_library, "DBSync"));
    m_libExit = reinterpret_cast<LibExit_t>(dlsym(m_library, "LibExit"));
    m_lastError = reinterpret_cast<ModuleLastError_t>(dlsym(m_library, "ModuleLastError"));
    if (!m_open || !m_dbSync || !m_libExit || !m_lastError) {
        // Clears the handle too, so a later Load starts afresh instead of returning early.
        Unload();
        throw std::runtime_error("the module does not export its entry points");
    }
}

void ModuleLoader::Unload()
{
    if (m_library)
        dlclose(m_library);
    // The pointers would dangle once the library is gone. Clearing them also lets the destructor
    // repeat the call after an explicit Unload.
    m_library = nullptr;
    m_open = nullptr;
    m_dbSync = nullptr;
    m_libExit = nullptr;
    m_lastError = nullptr;
}

void ModuleLoader::check(int status, const char* entry)
{
    if (status != 0)
        throw std::runtime_error(std::string(entry) + ": " + m_lastError());
}

void ModuleLoader::DBSync(void* handle)
{
    check(m_dbSync(nullptr, handle, nullptr), "DBSync");
}

void ModuleLoader::Open(bool modal)
{
    check(m_open(nullptr, modal ? 1 : 0), "Ex_F_SituacaoTributariaPisCofins");
}

void ModuleLoader::LibExit()
{
    check(m_libExit(), "LibExit");
}
