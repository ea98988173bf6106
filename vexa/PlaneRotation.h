#pragma once
// Turns rows of n coordinates by the plane rotations of one animation step,
// several rows at a time, giving bit for bit what turning each row on its own
// gives: the same multiplications and additions in the same order per row.

class PlaneRotation {
public:
    // Planes (0,1), (0,2), ..., (n-2,n-1) in this order, plane p by the angle
    // whose cosine and sine are cosines[p] and sines[p]. n is 1 .. 14.
    static void Apply(double* rows, int count, int n, const double* cosines, const double* sines);
    // The same, one row at a time: the yardstick for the batched version.
    static void ApplyOneByOne(double* rows, int count, int n, const double* cosines, const double* sines);
};
