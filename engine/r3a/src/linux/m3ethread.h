#pragma once

#include <pthread.h>

/// Starts a POSIX thread; returns pthread_create's result (0 on success). The thread runs start
/// on an alternate signal stack of its own, so a stack overflow on it still leaves a crash report.
extern "C" int m3ethread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                                void* argument);
