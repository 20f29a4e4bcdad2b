#pragma once
// An edition-4 model as an ExportCharacter, in the bind pose the viewer draws it in.
#include <string>

#include "QV_initial_loader/Export/ExportCharacter.h"

class qv4_model;

// False with why when the model holds nothing the viewer draws.
bool buildQV4Character(const qv4_model& model, ExportCharacter& out, std::string& why);
