#pragma once

// The SOAP run time is a shared library of the platform: the module's units register into it at
// load and leave it at unload, so its registries outlive any one load of the module.
#if defined(_WIN32)
#if defined(PLATFORM_SOAP_BUILD)
#define SOAP_EXPORT __declspec(dllexport)
#else
#define SOAP_EXPORT __declspec(dllimport)
#endif
#else
#define SOAP_EXPORT __attribute__((visibility("default")))
#endif
