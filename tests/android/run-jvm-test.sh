#!/bin/sh
# Runs the JVM bridge test under -Xcheck:jni and fails on any JNI warning the VM prints.
#   run-jvm-test.sh JAVA CLASSES LIBRARY ASSETS SCRATCH
# Closes with "N passed, N failed": the cases, and one more check for the VM's warnings.
set -u
java=$1 classes=$2 library=$3 assets=$4 scratch=$5
rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/jvm.log"
"$java" -Xcheck:jni -Xshare:auto -cp "$classes" org.brackenwade.fishing.test.BridgeTest \
    "$library" "$assets" "$scratch" >"$log" 2>&1
status=$?
cat "$log"
passed=$(grep -c '^PASS ' "$log")
failed=$(grep -c '^FAIL ' "$log")
if grep -q 'WARNING' "$log"; then
    echo "FAIL the VM printed JNI warnings (lines with WARNING above)"
    failed=$((failed + 1))
else
    echo "PASS no JNI warnings from the VM"
    passed=$((passed + 1))
fi
if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
    echo "FAIL the JVM ended with status $status"
    failed=$((failed + 1))
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
