// The width of a list column that shows date-time texts whole.
#pragma once

class QTreeView;

// The designed width, or more when the view's font needs it for the longest date-time text of
// the locale (a two-digit day and month, a two-digit hour in the evening).
int dateTimeColumnWidth(const QTreeView& view, int designed);
