// The Dashboard's shape in pulsing blocks, shown until the statistics have arrived.

import { Skeleton } from "../../components/Skeleton";

function TopCard() {
  return (
    <div className="card space-y-3 p-6">
      <Skeleton className="h-12 w-12 rounded-lg" />
      <Skeleton className="h-3 w-16" />
      <Skeleton className="h-8 w-20" />
      <Skeleton className="h-4 w-28" />
      <Skeleton className="h-2 w-full rounded-full" />
    </div>
  );
}

function LabelWithBar() {
  return (
    <div className="space-y-2">
      <Skeleton className="h-3 w-1/3" />
      <Skeleton className="h-2 w-full rounded-full" />
    </div>
  );
}

function RowsCard() {
  return (
    <div className="card space-y-4 p-6">
      <Skeleton className="h-5 w-1/3" />
      <LabelWithBar />
      <LabelWithBar />
    </div>
  );
}

function BarCard() {
  return (
    <div className="card space-y-4 p-6">
      <Skeleton className="h-5 w-1/3" />
      <Skeleton className="h-2 w-full rounded-full" />
      <Skeleton className="h-3 w-1/2" />
      <Skeleton className="h-3 w-2/5" />
    </div>
  );
}

export function DashboardSkeleton() {
  return (
    <section className="space-y-6 p-8" aria-busy="true">
      {/* Announced while the blocks stand in for the visible heading. */}
      <h1 className="sr-only">Dashboard</h1>
      <div className="space-y-2">
        <Skeleton className="h-8 w-48" />
        <Skeleton className="h-4 w-64" />
      </div>
      <div className="grid grid-cols-1 gap-6 md:grid-cols-2 xl:grid-cols-4">
        {[0, 1, 2, 3].map((card) => (
          <TopCard key={card} />
        ))}
      </div>
      {[0, 1].map((row) => (
        <div key={row} className="grid grid-cols-1 gap-6 lg:grid-cols-2">
          <RowsCard />
          <BarCard />
        </div>
      ))}
      <div className="card">
        <div className="card-header">
          <Skeleton className="h-5 w-32" />
        </div>
        {[0, 1, 2].map((row) => (
          <div key={row} className="flex items-center justify-between px-6 py-3">
            <div className="space-y-2">
              <Skeleton className="h-4 w-40" />
              <Skeleton className="h-3 w-24" />
            </div>
            <Skeleton className="h-4 w-20" />
          </div>
        ))}
      </div>
    </section>
  );
}
