#!/bin/sh
# The target a Buildroot build starts from, as its skeleton packages leave
# it (system/skeleton, skeleton-init-sysv, and system.mk's folders and links
# for each layout of /usr) for a 32-bit target: every empty folder and link
# of it, and its few files, so that what a package's install does to them
# shows.
#
# usage: skeleton.sh plain|merged-usr|merged-bin DIR
set -eu
[ $# -eq 2 ] || { echo "usage: skeleton.sh plain|merged-usr|merged-bin DIR" >&2; exit 2; }
layout=$1 t=$2
mkdir -p "$t"
cd "$t"
# system/skeleton (its .empty files are not copied)
mkdir -p dev etc/profile.d media mnt opt proc root run/lock sys tmp usr/bin usr/lib
chmod 1777 tmp
ln -snf /proc/self/fd dev/fd
ln -snf /proc/self/fd/2 dev/stderr
ln -snf /proc/self/fd/0 dev/stdin
ln -snf /proc/self/fd/1 dev/stdout
ln -snf ../proc/self/mounts etc/mtab
ln -snf ../tmp/resolv.conf etc/resolv.conf
for f in group hosts passwd profile protocols services shadow profile.d/umask.sh; do
	printf '# the skeleton'"'"'s %s\n' "$f" >"etc/$f"
done
# skeleton-init-sysv
mkdir -p dev/pts dev/shm var/lib
ln -snf ../tmp/log dev/log
printf '# the skeleton'"'"'s fstab\n' >etc/fstab
ln -snf ../tmp var/cache
ln -snf ../../tmp var/lib/misc
ln -snf ../tmp var/lock
ln -snf ../tmp var/log
ln -snf ../run var/run
ln -snf ../tmp var/spool
ln -snf ../tmp var/tmp
# SYSTEM_USR_SYMLINKS_OR_DIRS, SYSTEM_LIB_SYMLINK
case $layout in
plain)
	mkdir -p bin sbin lib usr/sbin
	;;
merged-usr)
	ln -snf usr/bin bin
	ln -snf usr/sbin sbin
	ln -snf usr/lib lib
	mkdir -p usr/sbin
	;;
merged-bin)
	ln -snf usr/bin bin
	ln -snf usr/sbin sbin
	ln -snf usr/lib lib
	ln -snf bin usr/sbin
	;;
*) echo "skeleton.sh: no layout $layout" >&2; exit 2 ;;
esac
ln -snf lib lib32
ln -snf lib usr/lib32
