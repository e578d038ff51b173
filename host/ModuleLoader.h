#pragma once

#include "module/ModuleExports.h"

#include <QString>

// Loads the module's shared library with dlopen and resolves its entry points.
class ModuleLoader
{
public:
    explicit ModuleLoader(QString path) : m_path(std::move(path)) {}
    ~ModuleLoader() { Unload(); }
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    void Load();   // raises std::runtime_error with dlerror's text
    void Unload(); // dlclose

    // Each raises std::runtime_error with the module's failure text when it reports one.
    void DBSync(void* handle);
    void Open(bool modal);
    void LibExit();

    static QString DefaultPath(); // beside the host's executable, in ../module

private:
    void check(int status, const char* entry);

    QString m_path;
    void* m_library = nullptr;
    Ex_F_SituacaoTributariaPisCofins_t m_open = nullptr;
    DBSync_t m_dbSync = nullptr;
    LibExit_t m_libExit = nullptr;
    ModuleLastError_t m_lastError = nullptr;
};
