/*
 * Inherits the empty SetGLState, so applying it leaves GL unchanged.
 */
#include "NPPropertyS.h"

NP_IMPLEMENT_RTTI(NPPropertyS, NPProperty)

NPPropertyS::NPPropertyS() = default;

NPPropertyS::~NPPropertyS() = default;
