#pragma once

// The engine's XML documents are held by tinyxml2. Engine interfaces name its node types through
// these aliases only, so the rest of the code never spells the library's namespace.
#include <tinyxml2.h>

using TiXmlNode = tinyxml2::XMLNode;
using TiXmlElement = tinyxml2::XMLElement;
using TiXmlText = tinyxml2::XMLText;
using TiXmlDocument = tinyxml2::XMLDocument;
using TiXmlAttribute = tinyxml2::XMLAttribute;
