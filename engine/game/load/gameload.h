// Loading a game from its folder: the definition files of the game, its zones and acts, and the
// status objects they declare. These loaders compile scripts, read fonts and images and fill the
// object and player tables, so they sit above every library they fill.
#pragma once

// Every loaded definition of this library back to its start-up value.
void Reset_GameLoad();
