"""The population simulator: many headless popit players under variants of the configuration,
one report. `popit-sim EXPERIMENT --out DIR` is the front door (see cli.py)."""
