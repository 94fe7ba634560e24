#!/usr/bin/python3
# Due days of "every N-th day" rules, computed with python-dateutil's rrule.
# Reads lines "MEASURE N ONCE FIRST LAST" (Week|Month|Year, N, 0|1, ISO dates) and prints
# for each one line of the ISO dates in [FIRST, LAST] on which the rule holds.
import sys
from datetime import datetime
from dateutil.rrule import rrule, DAILY, WEEKLY, MONTHLY, YEARLY

for line in sys.stdin:
    parts = line.split()
    if not parts:
        continue
    measure, n, once, first, last = parts[0], int(parts[1]), parts[2] == "1", parts[3], parts[4]
    start = datetime.fromisoformat(first)
    until = datetime.fromisoformat(last)
    if n == 1:  # every day once the reminder has started
        rule = rrule(DAILY, dtstart=start, until=until)
    elif measure == "Week":
        days = [n] if once else [k * n for k in (1, 2, 3) if k * n <= 7]
        days = [d for d in days if d <= 7]
        rule = rrule(WEEKLY, dtstart=start, until=until, byweekday=[d - 1 for d in days]) if days else []
    elif measure == "Month":
        days = [n] if once else [k * n for k in range(1, 32) if k * n <= 31]
        rule = rrule(MONTHLY, dtstart=start, until=until, bymonthday=days)
    else:
        days = [n] if once else [k * n for k in range(1, 367) if k * n <= 366]
        rule = rrule(YEARLY, dtstart=start, until=until, byyearday=days)
    print(" ".join(d.date().isoformat() for d in rule))
    sys.stdout.flush()
