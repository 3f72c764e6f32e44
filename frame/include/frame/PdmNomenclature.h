// The nomenclature data a fragment inserted from a file of the PDM system carries along.
#pragma once

#include <string>

// The data of the file's PDM opening context; empty when the work mix is not enabled, does not
// know the file or fails to tell (its failure is reported).
std::wstring NomenclatureDataOf(const std::wstring& path);
