#include "m3ethread.h"

extern "C" int m3ethread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                                void* argument) {
    return pthread_create(thread, attributes, start, argument);
}
