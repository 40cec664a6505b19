// A recipe reaching the play widget that stands beside it.
#include "game/board/Board.h"
