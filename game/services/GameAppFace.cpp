/*
 * Finds the game's interface by a run-time cast of the framework's global application.
 */
#include "game/services/GameAppFace.h"

GameAppFace* GetGameApp() { return dynamic_cast<GameAppFace*>(Vireo::gAppBase); }
