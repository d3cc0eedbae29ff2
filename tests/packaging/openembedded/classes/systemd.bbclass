# systemd.bbclass's default: the recipe's main package has its units.
SYSTEMD_PACKAGES ?= "${PN}"
