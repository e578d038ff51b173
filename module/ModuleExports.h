#pragma once

// The module's entry points, exported by name from its shared library; exports.map keeps every
// other symbol local. No exception crosses them: a failure that reaches the host is a non-zero
// result, and ModuleLastError() gives its text until the next call.
#if defined(_WIN32)
#define MODULE_EXPORT extern "C" __declspec(dllexport)
#else
#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

MODULE_EXPORT int Ex_F_SituacaoTributariaPisCofins(void* unused, unsigned char modal);
MODULE_EXPORT int DBSync(void* unused1, void* databaseHandle, void* unused3);
MODULE_EXPORT int LibExit();
// UTF-8 text of the last failure reported to the host; empty after a successful call.
MODULE_EXPORT const char* ModuleLastError();

// Signatures as the host resolves them with dlsym.
using Ex_F_SituacaoTributariaPisCofins_t = int (*)(void*, unsigned char);
using DBSync_t = int (*)(void*, void*, void*);
using LibExit_t = int (*)();
using ModuleLastError_t = const char* (*)();
