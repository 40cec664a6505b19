#pragma once
// The effect factory: the recipe of each effect type builds the effect from
// its point, its further values and the parameter table. The effect manager
// reaches it through its factory hook.

#include "game/effects/EffectArgs.h"

class CEffect;

// The effect of type 0 to 43 at (x, y) with the type's further values (a
// record matching the type's row); null when the type builds nothing or an
// allocation failed. Its id is the manager's next id.
CEffect* CreateEffectFromRecipe(int type, double x, double y, const EffectArgs& args);

// Makes the game's one effect manager build its effects from the recipes.
// The application does it when it is made; a test or benchmark that plays
// effects without an application does it itself.
void InstallEffectRecipes();
