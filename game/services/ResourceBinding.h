#pragma once
// The bind functions: after a resource group has been loaded, each fetches
// every resource of its group from the manager once and stores it in the
// resource variable of its id, so that game code never asks the manager by
// name while it draws. Resources are taken in ascending byte order of their
// names (fonts, then images, then sounds), not in id order; the first one the
// manager cannot give ends the binding with false, leaving it and the names
// after it as they were. No message is shown: the manager keeps its error.

namespace Vireo {
class ResourceManager;
}

bool ExtractInitResources(Vireo::ResourceManager* manager);
bool ExtractSplashScreenResources(Vireo::ResourceManager* manager);
bool ExtractTitleScreenResources(Vireo::ResourceManager* manager);
// Runs on the loading thread.
bool ExtractGameResources(Vireo::ResourceManager* manager);
