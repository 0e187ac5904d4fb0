// The work behind DVK_Material's exports, in a library of its own so that
// tests can run it with the link lookup replaced.
#pragma once

// Removes every material whose type code begins with the decimal text of the
// code: installed copies, download folders and rows. Does nothing when the
// data root is not a full path or when a folder the removal would pass
// through (the data root's material folders, a drawing program's settings
// folder or one of its kind folders) is a link: deleting below it would
// delete wherever the link points. Never throws.
void RemoveAllMaterialsOfType(int typeCode);
