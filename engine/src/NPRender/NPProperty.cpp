/*
 * Base for pieces of GL state, whose SetGLState changes nothing unless overridden.
 */
#include "NPProperty.h"

NP_IMPLEMENT_RTTI(NPProperty, NPObjectRef)

NPProperty::NPProperty() = default;

NPProperty::~NPProperty() = default;

void NPProperty::SetGLState() {}
