/*
 * How the module's C files mark what they export: by name in the wasm32 build (export_name), with default
 * visibility in the native builds (the kits and fixtures are also compiled as shared objects), and the build
 * identity every interface reports.
 */
#ifndef KIT_EXPORT_H
#define KIT_EXPORT_H

#if defined(__wasm__)
#define KIT_EXPORT(name) __attribute__((export_name(name)))
#else
#define KIT_EXPORT(name) __attribute__((visibility("default")))
#endif

/* The build's identity: the same text for every interface of the module; bump it whenever an interface
 * changes. */
#ifndef KIT_VERSION
#define KIT_VERSION "1.0.0-standin"
#endif

#endif
