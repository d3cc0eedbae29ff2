# update-rc.d.bbclass: the init script's package is the main one by default.
INITSCRIPT_PACKAGES ?= "${PN}"
