#!/usr/bin/python3
# Due days of week-of-month patterns, computed with python-dateutil's rrule.
# Week k of a month is the Monday-to-Sunday week holding the month's k-th Thursday; the last
# week holds its last Thursday. Reads lines "DAYS WEEKS MONTHS START FIRST LAST": DAYS seven
# 0/1 flags Monday..Sunday, WEEKS five flags (1st, 2nd, 3d, 4th, last week), MONTHS twelve
# flags, then ISO dates. Prints for each line the ISO dates in [FIRST, LAST], not before START,
# on which the pattern holds.
import sys
from datetime import datetime, timedelta
from dateutil.rrule import rrule, MONTHLY, TH

for line in sys.stdin:
    parts = line.split()
    if not parts:
        continue
    days, weeks, months = parts[0], parts[1], parts[2]
    start, first, last = (datetime.fromisoformat(p) for p in parts[3:6])
    thursdays = [TH(k + 1) for k in range(4) if weeks[k] == "1"]
    if weeks[4] == "1":
        thursdays.append(TH(-1))
    chosen = [m + 1 for m in range(12) if months[m] == "1"]
    due = set()
    if thursdays and chosen:
        rule = rrule(MONTHLY, dtstart=datetime(first.year - 1, 1, 1), until=datetime(last.year + 1, 12, 31),
                     byweekday=thursdays, bymonth=chosen)
        for thursday in rule:
            for d in range(7):
                if days[d] == "1":
                    day = thursday + timedelta(days=d - 3)
                    if day >= start and first <= day <= last:
                        due.add(day.date())
    print(" ".join(d.isoformat() for d in sorted(due)))
    sys.stdout.flush()
