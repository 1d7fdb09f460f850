#pragma once
// Recurring ACT! activities expanded into the displayed period.

// Files every occurrence of the period's recurring activities (part of the full load).
void Treat_Recurring();
